// Asked by long loops (decoding, encoding) every row or read: true abandons the work,
// as when the user cancels. Null asks nothing.
#pragma once
#include "lumograph/result/failure.h"

using AbandonCheck = bool (*)();

inline bool Abandoned(AbandonCheck check) {
    return check != nullptr && check();
}

// What an encoder answers when it was abandoned.
inline Failure EncodingAbandoned() {
    return Failure(FailureKind::INTERRUPTED, "cancelled, nothing written");
}
