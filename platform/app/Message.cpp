// A message's fields: each name holds one or more values of one type.
#include <Message.h>

BMessage::BMessage() : what(0) {}

BMessage::BMessage(uint32 what) : what(what) {}

BMessage::BMessage(const BMessage& other) = default;

BMessage& BMessage::operator=(const BMessage& other) = default;

BMessage::~BMessage() {}

// Values added under a name already in use are appended: two AddInt32() calls for one name leave
// the values at index 0 and 1.
status_t BMessage::_Add(const char* name, Value value)
{
	if (name == nullptr)
		return B_BAD_VALUE;
	// This makes an empty list for a new name. The type check lets an empty list pass, so the
	// value is always appended to it, and _Find() can rely on front().
	std::vector<Value>& values = fFields[name];
	// Like the platform's, a field keeps the type of its first value.
	if (!values.empty() && values.front().index() != value.index())
		return B_BAD_TYPE;
	values.push_back(std::move(value));
	return B_OK;
}

// On success the pointer leads into the message's own storage; on failure *value is left as it
// was.
template <typename Type>
status_t BMessage::_Find(const char* name, int32 index,
                         const Type** value) const
{
	if (name == nullptr)
		return B_BAD_VALUE;
	auto field = fFields.find(name);
	if (field == fFields.end())
		return B_NAME_NOT_FOUND;
	// The first value speaks for the whole field, since _Add() keeps to one type. A wrong type is
	// reported before a bad index.
	if (!std::holds_alternative<Type>(field->second.front()))
		return B_BAD_TYPE;
	if (index < 0 || static_cast<size_t>(index) >= field->second.size())
		return B_BAD_INDEX;
	*value = &std::get<Type>(field->second[index]);
	return B_OK;
}

// On failure the caller's variable keeps its value, so a default can be set beforehand.
template <typename Type>
status_t BMessage::_FindCopy(const char* name, int32 index, Type* value) const
{
	const Type* found;
	status_t status = _Find(name, index, &found);
	if (status == B_OK)
		*value = *found;
	return status;
}

status_t BMessage::AddInt32(const char* name, int32 value)
{
	return _Add(name, value);
}

status_t BMessage::AddFloat(const char* name, float value)
{
	return _Add(name, value);
}

status_t BMessage::AddString(const char* name, const char* value)
{
	// Checked here because a std::string must not be built from null.
	if (value == nullptr)
		return B_BAD_VALUE;
	return _Add(name, std::string(value));
}

status_t BMessage::AddPoint(const char* name, BPoint value)
{
	return _Add(name, value);
}

status_t BMessage::AddRef(const char* name, const entry_ref* ref)
{
	if (ref == nullptr)
		return B_BAD_VALUE;
	return _Add(name, *ref);
}

status_t BMessage::FindInt32(const char* name, int32* value) const
{
	return FindInt32(name, 0, value);
}

status_t BMessage::FindInt32(const char* name, int32 index, int32* value) const
{
	return _FindCopy(name, index, value);
}

status_t BMessage::FindFloat(const char* name, float* value) const
{
	return _FindCopy(name, 0, value);
}

// The text still belongs to the message: the pointer holds only until this field changes or the
// message is destroyed.
status_t BMessage::FindString(const char* name, const char** value) const
{
	const std::string* found;
	status_t status = _Find(name, 0, &found);
	if (status == B_OK)
		*value = found->c_str();
	return status;
}

status_t BMessage::FindPoint(const char* name, BPoint* value) const
{
	return _FindCopy(name, 0, value);
}

status_t BMessage::FindRef(const char* name, entry_ref* ref) const
{
	return FindRef(name, 0, ref);
}

status_t BMessage::FindRef(const char* name, int32 index, entry_ref* ref) const
{
	return _FindCopy(name, index, ref);
}

// The type is not looked at, so a Find method can still return B_BAD_TYPE after this returns true.
bool BMessage::HasField(const char* name) const
{
	return name != nullptr && fFields.count(name) > 0;
}
