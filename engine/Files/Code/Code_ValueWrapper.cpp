#include "engine/Files/Code/Code_ValueWrapper.h"

#include "engine/Files/Code/Code_Object.h"
#include "engine/Files/Code/Code_ValueText.h"

std::string Value::to_string() const { return ValueToStdString(m_v); }

Value Value::member(std::string_view name) const {
    if (!is_object() || m_v.obj == nullptr) return Value{};
    const RValue* cell = GetMemberByName(m_v.obj, std::string(name).c_str());
    return cell != nullptr ? copy_of(*cell) : Value{};
}

void Value::set_member(std::string_view name, const Value& v) const {
    VERIFY(is_object() && m_v.obj != nullptr);
    SetObjectMember(m_v.obj, std::string(name).c_str(), &v.raw());
}
