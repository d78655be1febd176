/*
 * Reads a switch leniently: an absent or non-boolean value counts as on, only false turns it off.
 */
#include "MyTagsWireFlag.h"

MyTagsWireFlag MyTagsWireFlag::fromJson(const QJsonValue &json)
{
    MyTagsWireFlag flag;
    if (json.isBool())
        flag.value = json.toBool();
    return flag;
}

bool MyTagsWireFlag::isEnabled(const std::optional<MyTagsWireFlag> &flag)
{
    return !flag || flag->value.value_or(true);
}
