// Bytes from a companion connection: the request parser, the Range reader and
// the signed-header reader, which see whatever a client on the network sends.
#include "HTTPRequest.h"
#include "HTTPResponse.h"
#include "RequestSigning.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto whole = HTTPRequest::parse(bytes);
    if (whole && *whole) {
        const HTTPRequestHead &head = **whole;
        if (head.headLength < 4 || head.headLength > bytes.size() || head.contentLength < 0 ||
            head.contentLength > HTTPRequest::maxBodyBytes)
            __builtin_trap();
        // The head alone answers the same.
        const auto again = HTTPRequest::parse(bytes.left(head.headLength));
        if (!again || !*again || (*again)->request.headers != head.request.headers ||
            (*again)->request.path != head.request.path)
            __builtin_trap();
        for (auto it = head.request.headers.cbegin(); it != head.request.headers.cend(); ++it) {
            (void)parseRangeHeader(it.value(), 1000);
            (void)parseRangeHeader(it.value(), 0);
            (void)RequestSigning::Header::parse(it.value());
        }
    }
    const QString text = QString::fromUtf8(bytes);
    const ByteRangeResult r = parseRangeHeader(text, qint64(size) * 7);
    if (r.kind == ByteRangeResult::Kind::satisfiable &&
        (r.offset < 0 || r.length < 1 || r.offset + r.length > qint64(size) * 7))
        __builtin_trap();
    (void)RequestSigning::Header::parse(text);
    return 0;
}
