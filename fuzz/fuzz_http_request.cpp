// Bytes from a companion connection: the request parser, the Range reader and
// the signed-header reader, which see whatever a client on the network sends.
#include "HTTPRequest.h"
#include "HTTPResponse.h"
#include "RequestSigning.h"

#include <cstddef>
#include <cstdint>
#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto whole = HTTPRequest::parse(bytes);
    if (whole && *whole) {
        const HTTPRequestHead &head = **whole;
        if (head.headLength < 4 || head.headLength > bytes.size() || head.contentLength < 0
            || head.contentLength > HTTPRequest::maxBodyBytes)
            __builtin_trap();
        // The head alone answers the same.
        const auto again = HTTPRequest::parse(bytes.left(head.headLength));
        if (!again || !*again || (*again)->request.headers != head.request.headers
            || (*again)->request.path != head.request.path)
            __builtin_trap();
        for (auto it = head.request.headers.cbegin(); it != head.request.headers.cend(); ++it) {
            (void)parseRangeHeader(it.value(), 1000);
            (void)parseRangeHeader(it.value(), 0);
            (void)RequestSigning::Header::parse(it.value());
        }
    }
    // The same bytes arriving in pieces, read with one scan, come to the same
    // verdict as the whole buffer at once.
    {
        const qsizetype step = size > 0 ? 1 + data[0] % 16 : 1;
        HTTPHeadScan scan;
        std::optional<decltype(HTTPRequest::parse(bytes))> pieces;
        for (qsizetype n = std::min<qsizetype>(step, bytes.size()); !pieces; n = std::min(n + step, bytes.size())) {
            auto r = HTTPRequest::parse(QByteArrayView(bytes).first(n), scan);
            if (!r || *r || n == bytes.size())
                pieces = std::move(r);
        }
        if (bool(*pieces) != bool(whole))
            __builtin_trap();
        // Past the head limit, which refusal comes first depends on where the
        // last piece ended; either is a refusal.
        if (!whole && pieces->error() != whole.error() && pieces->error() != HTTPParseError::headTooLarge
            && whole.error() != HTTPParseError::headTooLarge)
            __builtin_trap();
        if (whole
            && (bool(**pieces) != bool(*whole)
                || (*whole
                    && ((**pieces)->headLength != (*whole)->headLength
                        || (**pieces)->request.headers != (*whole)->request.headers))))
            __builtin_trap();
    }
    const QString text = QString::fromUtf8(bytes);
    const ByteRangeResult r = parseRangeHeader(text, qint64(size) * 7);
    if (r.kind == ByteRangeResult::Kind::satisfiable
        && (r.offset < 0 || r.length < 1 || r.offset + r.length > qint64(size) * 7))
        __builtin_trap();
    (void)RequestSigning::Header::parse(text);
    return 0;
}
