// A message: a command constant and named, typed fields.
#ifndef _MESSAGE_H
#define _MESSAGE_H

#include <map>
#include <string>
#include <variant>
#include <vector>

#include <AppDefs.h>
#include <Entry.h>
#include <Point.h>
#include <SupportDefs.h>

class BMessage
{
public:
	BMessage();
	explicit BMessage(uint32 what);
	BMessage(const BMessage& other);
	BMessage& operator=(const BMessage& other);
	virtual ~BMessage();

	status_t AddInt32(const char* name, int32 value);
	status_t AddFloat(const char* name, float value);
	status_t AddString(const char* name, const char* value);
	status_t AddPoint(const char* name, BPoint value);
	status_t AddRef(const char* name, const entry_ref* ref);

	// Each Find gives the value at the index among the values of that name:
	// B_NAME_NOT_FOUND when there is no field of the name, B_BAD_TYPE when
	// it holds another type, B_BAD_INDEX when it has fewer values.
	status_t FindInt32(const char* name, int32* value) const;
	status_t FindInt32(const char* name, int32 index, int32* value) const;
	status_t FindFloat(const char* name, float* value) const;
	status_t FindString(const char* name, const char** value) const;
	status_t FindPoint(const char* name, BPoint* value) const;
	status_t FindRef(const char* name, entry_ref* ref) const;
	status_t FindRef(const char* name, int32 index, entry_ref* ref) const;

	bool HasField(const char* name) const;

	uint32 what;

private:
	typedef std::variant<int32, float, std::string, BPoint, entry_ref> Value;

	status_t _Add(const char* name, Value value);
	template <typename Type>
	status_t _Find(const char* name, int32 index, const Type** value) const;
	// _Find, copying the value out.
	template <typename Type>
	status_t _FindCopy(const char* name, int32 index, Type* value) const;

	std::map<std::string, std::vector<Value>> fFields;
};

#endif // _MESSAGE_H
