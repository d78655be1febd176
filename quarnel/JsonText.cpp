#include "JsonText.h"

#include <array>
#include <charconv>

namespace quarnel {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Bytes copied as they are: printable ASCII but the quote and the backslash.
constexpr auto kPlain = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x80; ++c)
        plain[size_t(c)] = c != '"' && c != '\\';
    return plain;
}();

// Length of the valid UTF-8 sequence starting at p (lead byte >= 0x80), 0 if invalid.
size_t sequenceLength(const unsigned char *p, const unsigned char *end)
{
    const unsigned char c = p[0];
    size_t n;
    if (c >= 0xC2 && c <= 0xDF)
        n = 2;
    else if (c >= 0xE0 && c <= 0xEF)
        n = 3;
    else if (c >= 0xF0 && c <= 0xF4)
        n = 4;
    else
        return 0;
    if (size_t(end - p) < n)
        return 0;
    for (size_t i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
    }
    // Overlong forms, surrogates and values above U+10FFFF.
    if (c == 0xE0 && p[1] < 0xA0)
        return 0;
    if (c == 0xED && p[1] > 0x9F)
        return 0;
    if (c == 0xF0 && p[1] < 0x90)
        return 0;
    if (c == 0xF4 && p[1] > 0x8F)
        return 0;
    return n;
}

} // namespace

void JsonText::integer(std::int64_t value)
{
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    m_s.append(buf, r.ptr);
}

void JsonText::number(double value)
{
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    m_s.append(buf, r.ptr);
}

void JsonText::key(std::string_view name)
{
    m_s.append(",\"");
    m_s.append(name);
    m_s.append("\":");
}

void JsonText::escaped(std::string_view utf8)
{
    const auto *p = reinterpret_cast<const unsigned char *>(utf8.data());
    const auto *end = p + utf8.size();
    while (p < end) {
        // Copy the longest run that needs no attention in one go.
        const auto *run = p;
        while (p < end && kPlain[*p])
            ++p;
        if (p > run)
            m_s.append(reinterpret_cast<const char *>(run), size_t(p - run));
        if (p >= end)
            break;
        const unsigned char c = *p;
        if (c >= 0x80) {
            const size_t n = sequenceLength(p, end);
            if (n == 0) {
                m_s.append(kReplacement);
                ++p;
            } else {
                m_s.append(reinterpret_cast<const char *>(p), n);
                p += n;
            }
            continue;
        }
        switch (c) {
        case '"':
            m_s.append("\\\"");
            break;
        case '\\':
            m_s.append("\\\\");
            break;
        case '\n':
            m_s.append("\\n");
            break;
        case '\r':
            m_s.append("\\r");
            break;
        case '\t':
            m_s.append("\\t");
            break;
        case '\b':
            m_s.append("\\b");
            break;
        case '\f':
            m_s.append("\\f");
            break;
        default: {
            static constexpr char hex[] = "0123456789abcdef";
            const char esc[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]};
            m_s.append(esc, 6);
        }
        }
        ++p;
    }
}

void JsonText::string(std::string_view utf8)
{
    m_s.push_back('"');
    escaped(utf8);
    m_s.push_back('"');
}

void JsonText::string(const QString &text)
{
    // toUtf8 turns lone surrogates into U+FFFD already.
    const QByteArray utf8 = text.toUtf8();
    string(std::string_view(utf8.constData(), size_t(utf8.size())));
}

void JsonText::string(std::string_view prefix, std::string_view utf8)
{
    m_s.push_back('"');
    escaped(prefix);
    escaped(utf8);
    m_s.push_back('"');
}

} // namespace quarnel
