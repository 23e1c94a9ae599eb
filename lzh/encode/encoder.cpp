// encoder.cpp - encodeStream: checks the options and runs the method's codec.
#include "lzh/encode/encoder.h"

#include <string>

#include "lzh/encode/encoder_levels.h"
#include "lzh/encode/lh_encoder.h"

namespace lzh {

Expected<EncodeResult> encodeStream(ByteSource& in, ByteSink& out, const EncodeOptions& options,
                                    const ProgressFn& progress, const InputShape& shape) {
    if (!methodRow(options.method).encodes)
        return Error{ErrorKind::InvalidArgument,
                     "圧縮方式 " + std::string(methodId(options.method)) + " では圧縮できません",
                     0,
                     {}};
    if (options.level < kMinLevel || options.level > kMaxLevel)
        return Error{
            ErrorKind::InvalidArgument,
            "圧縮レベル " + std::to_string(options.level) + " は 1 から 9 の範囲にありません",
            0,
            {}};
    return encodeLh(*lhParams(options.method), encoderLevel(options.level), in, out, progress,
                    shape);
}

}  // namespace lzh
