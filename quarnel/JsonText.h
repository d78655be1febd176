#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

namespace quarnel {

// Appends JSON text to a buffer. Text values arrive as UTF-8 straight from
// SQLite; invalid sequences become U+FFFD so that one damaged title can never
// make the whole working copy unreadable.
class JsonText
{
public:
    explicit JsonText(std::string &buffer) : m_s(buffer) {}

    void raw(std::string_view text) { m_s.append(text); }
    void ch(char c) { m_s.push_back(c); }
    void integer(std::int64_t value);
    // Shortest text that reads back as the same double.
    void number(double value);
    void boolean(bool value) { m_s.append(value ? "true" : "false"); }
    // A quoted string of UTF-8 bytes.
    void string(std::string_view utf8);
    void string(const QString &text);
    // prefix + value as one quoted string.
    void string(std::string_view prefix, std::string_view utf8);
    // ,"key": (keys are plain ASCII)
    void key(std::string_view name);
    // The escaped content of a string without its quotes.
    void escaped(std::string_view utf8);

private:
    std::string &m_s;
};

} // namespace quarnel
