#pragma once
// The host side of an R13Container: id -> integer or text, in id order.

#include <QString>

#include <cstdint>
#include <map>
#include <variant>

namespace r13 {

struct ContainerData {
    using Value = std::variant<int32_t, QString>;
    std::map<int32_t, Value> values;

    const QString* text(int32_t id) const
    {
        auto it = values.find(id);
        return it == values.end() ? nullptr : std::get_if<QString>(&it->second);
    }
    const int32_t* integer(int32_t id) const
    {
        auto it = values.find(id);
        return it == values.end() ? nullptr : std::get_if<int32_t>(&it->second);
    }
};

} // namespace r13
