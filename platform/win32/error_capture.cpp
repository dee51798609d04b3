// Standard error is not taken over on Windows: the player starts without a console, and its
// own lines go to its log file directly.
#include "platform/error_capture.h"

namespace platform {

struct ErrorCapture::State {};

std::unique_ptr<ErrorCapture> ErrorCapture::Start(LineHandler) { return nullptr; }

ErrorCapture::ErrorCapture(std::unique_ptr<State> state) : state_(std::move(state)) {}

ErrorCapture::~ErrorCapture() = default;

}  // namespace platform
