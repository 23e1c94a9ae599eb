// operation_end.h - the two ways an operation stops before its last step.
//
// Thrown from deep inside a step and caught once, where the operation began, so
// that every early end releases the operation's values the same way.
#pragma once

namespace archive {

// The operation ends without a message: a cancelled dialog, a guard that found a
// pending failure, the user declining, a selection that names nothing, the user
// stopping an archiver call under way.
struct OperationEnds {};

// The operation ends with the input refusal "入力文字列が不正です" (style 64).
struct InputRefused {};

}  // namespace archive
