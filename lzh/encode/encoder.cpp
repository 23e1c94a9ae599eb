// encoder.cpp - encodeStream: checks the options and runs the method's codec.
#include "lzh/encode/encoder.h"

#include <string>

#include "lzh/encode/encoder_levels.h"
#include "lzh/encode/lh1_encoder.h"
#include "lzh/encode/lh_encoder.h"

namespace lzh {

// Turns away a method or level it cannot encode before any input is read, then hands the stream to
// one of two encoders: encodeLh1 takes the bare level number, encodeLh the method's parameters and
// what encoderLevel gives for the level.
Expected<EncodeResult> encodeStream(ByteSource& in, ByteSink& out, const EncodeOptions& options,
                                    const ProgressFn& progress, const InputShape& shape) {
    if (!methodRow(options.method).encodes)
        return invalidRequest(Fault::MethodNotEncodable, {}, std::string(methodId(options.method)));
    if (options.level < kMinLevel || options.level > kMaxLevel) {
        Error e = invalidRequest(Fault::CompressionLevelOutOfRange);
        e.number = options.level;
        return e;
    }
    if (options.method == Method::Lh1) return encodeLh1(options.level, in, out, progress, shape);
    // The pointer is dereferenced untested, so a method marked as encodable must be Lh1 or one
    // that lhParams knows.
    return encodeLh(*lhParams(options.method), encoderLevel(options.level), in, out, progress,
                    shape);
}

}  // namespace lzh
