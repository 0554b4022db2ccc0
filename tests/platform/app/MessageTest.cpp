// Messages: typed fields, several values per name, and the errors of a
// field that is missing, of another type, or too short.
#include <gtest/gtest.h>

#include <Message.h>

#include <string>

namespace {

// Fills messages with named, typed fields and reads them back, checking the status codes along
// with the values. The first test reads from a copy, which must carry the command and each field;
// the second asks for fields in ways that must fail, each with its own error.
TEST(MessageTest, EachTypeComesBackAsItWasAdded)
{
	BMessage message('test');
	entry_ref ref(3, 4, "name", "/folder");
	ASSERT_EQ(message.AddInt32("int32", -7), B_OK);
	ASSERT_EQ(message.AddFloat("float", 2.5f), B_OK);
	ASSERT_EQ(message.AddString("string", "bytes\x01"), B_OK);
	ASSERT_EQ(message.AddPoint("point", BPoint(1, 2)), B_OK);
	ASSERT_EQ(message.AddRef("refs", &ref), B_OK);

	BMessage copy(message);

	int32 int32Value;
	float floatValue;
	const char* stringValue;
	BPoint pointValue;
	entry_ref refValue;
	EXPECT_EQ(copy.what, uint32('test'));
	ASSERT_EQ(copy.FindInt32("int32", &int32Value), B_OK);
	EXPECT_EQ(int32Value, -7);
	ASSERT_EQ(copy.FindFloat("float", &floatValue), B_OK);
	EXPECT_EQ(floatValue, 2.5f);
	ASSERT_EQ(copy.FindString("string", &stringValue), B_OK);
	EXPECT_EQ(std::string(stringValue), "bytes\x01");
	ASSERT_EQ(copy.FindPoint("point", &pointValue), B_OK);
	EXPECT_EQ(pointValue, BPoint(1, 2));
	ASSERT_EQ(copy.FindRef("refs", &refValue), B_OK);
	EXPECT_EQ(refValue, ref);
	EXPECT_EQ(refValue.directoryPath, "/folder");
}

TEST(MessageTest, FindTellsMissingWrongTypeAndShortFieldsApart)
{
	BMessage message;
	entry_ref first(1, 1, "first", "/");
	entry_ref second(1, 1, "second", "/");
	message.AddRef("refs", &first);
	message.AddRef("refs", &second);
	message.AddInt32("number", 1);

	entry_ref ref;
	int32 number;
	const char* string;
	// Indexes count from 0: with two refs added, 1 is the last, while 2 and -1 both fall outside.
	EXPECT_EQ(message.FindRef("refs", 1, &ref), B_OK);
	EXPECT_EQ(ref.name, "second");
	EXPECT_EQ(message.FindRef("refs", 2, &ref), B_BAD_INDEX);
	EXPECT_EQ(message.FindRef("refs", -1, &ref), B_BAD_INDEX);
	// The name exists, so the answer is about the type, not a missing name.
	EXPECT_EQ(message.FindInt32("refs", &number), B_BAD_TYPE);
	EXPECT_EQ(message.FindString("number", &string), B_BAD_TYPE);
	EXPECT_EQ(message.FindRef("missing", &ref), B_NAME_NOT_FOUND);
	// A field keeps the type of its first value.
	EXPECT_EQ(message.AddString("number", "two"), B_BAD_TYPE);
	// The refused string was not stored: the field still has its one value at index 0, so index 1
	// is out of range.
	EXPECT_EQ(message.FindInt32("number", 1, &number), B_BAD_INDEX);
}

} // namespace
