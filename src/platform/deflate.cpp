#include "platform/deflate.h"

#include <zlib.h>

#include <limits>

#include "platform/error.h"

namespace tramkel {

std::string deflateBytes(std::string_view bytes) {
    if (bytes.size() > std::numeric_limits<uLong>::max() / 2) {
        throw Error("Zu viele Daten zum Packen");
    }
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string packed(size, '\0');
    const int result = compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                                 reinterpret_cast<const Bytef*>(bytes.data()),
                                 static_cast<uLong>(bytes.size()), Z_BEST_COMPRESSION);
    if (result != Z_OK) {
        throw Error("Die Daten können nicht gepackt werden (zlib " + std::to_string(result) + ")");
    }
    packed.resize(size);
    return packed;
}

std::string inflateBytes(std::string_view packed) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        throw Error("zlib kann nicht entpacken");
    }
    std::string out;
    char buffer[16384];
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - stream.avail_out);
    }
    inflateEnd(&stream);
    if (result != Z_STREAM_END) {
        throw Error("Die gepackten Daten sind beschädigt");
    }
    return out;
}

}  // namespace tramkel
