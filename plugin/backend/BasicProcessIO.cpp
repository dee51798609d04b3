/*
 * Drives a child program through text streams on its pipes: Spawn starts it and builds one
 * ChildStreamBuf per channel with a stream over each, and the read methods pull replies through
 * the input buffer. Each read opens a ReadWindow, so all waits of that read share one deadline. A
 * time-out, a reply that is not a number, or a closed output seen by ReadAvailable goes through
 * OnChildGone, which kills the child and sets the stream bits that make later reads fail and
 * writes drop. ReadInt and ReadWord leave the end of their line unread and set lineEndPending_,
 * which the next ReadLine consumes first.
 */
#include "backend/BasicProcessIO.h"

#include <algorithm>
#include <iomanip>
#include <limits>
#include <system_error>
#include <utility>

#include "backend/ChildStreamBuf.h"
#include "host/Log.h"
#include "platform/process.h"
#include "radio/TextHelpers.h"

BasicProcessIO::BasicProcessIO() = default;

// Unlike a bare handle close, this always releases the pipes, also for a child that is gone,
// so replaced clients never leak descriptors.
BasicProcessIO::~BasicProcessIO() { Cleanup(); }

bool BasicProcessIO::Spawn(const std::wstring& path) {
    Log() << L"Spawning " << path;
    // Cleanup comes first, so a respawn releases the previous child's pipes and streams before new
    // ones exist. The flags are reset so the new child starts unanswered and gets the startup
    // time-out on its first read.
    Cleanup();
    gone_ = false;
    heardSinceLook_ = false;
    lineEndPending_ = false;
    answered_ = false;
    int error = 0;
    child_ = platform::ChildProcess::Spawn(wstring_to_utf8(path), redirectError_, &error);
    if (!child_) {
        Log() << L"Could not start " << path << L": " << std::generic_category().message(error);
        return false;
    }
    using Role = ChildStreamBuf::Role;
    outputBuf_ = std::make_unique<ChildStreamBuf>(*this, *child_, Role::Output);
    inputBuf_ = std::make_unique<ChildStreamBuf>(*this, *child_, Role::Input);
    output_ = std::make_unique<std::ostream>(outputBuf_.get());
    input_ = std::make_unique<std::istream>(inputBuf_.get());
    if (redirectError_) {
        errorBuf_ = std::make_unique<ChildStreamBuf>(*this, *child_, Role::Error);
        error_ = std::make_unique<std::istream>(errorBuf_.get());
    }
    return true;
}

void BasicProcessIO::ReadRepliesFrom(std::streambuf& replies) {
    Cleanup();
    gone_ = false;
    lineEndPending_ = false;
    answered_ = true;
    input_ = std::make_unique<std::istream>(&replies);
}

void BasicProcessIO::WriteLine(const std::string& text) {
    if (!output_ || gone_) return;
    ++linesWritten_;
    // Past the stream's formatting: what a flushed `<< text << '\n'` would do, for less.
    if (output_->good() && !outputBuf_->SendLine(text)) output_->setstate(std::ios::badbit);
}

BasicProcessIO::ReadWindow::ReadWindow(BasicProcessIO& io) : io_(io) {
    // Without a child there is no input buffer and so no deadline: reads from a caller's buffer
    // never time out.
    if (io_.inputBuf_) io_.inputBuf_->ArmDeadline(io_.ReadTimeoutMs());
}

BasicProcessIO::ReadWindow::~ReadWindow() {
    if (io_.inputBuf_) io_.inputBuf_->DisarmDeadline();
}

bool BasicProcessIO::InputUsable() const { return input_ && !input_->fail() && !gone_; }

// Returns false only when end of input comes before any character, and sets failbit too then. A
// line longer than kMaxLineLength keeps its first kMaxLineLength characters in text, while the
// rest is still consumed up to LF.
bool BasicProcessIO::ConsumeLine(std::string* text) {
    std::streambuf* buffer = input_->rdbuf();
    bool any = false;
    for (;;) {
        auto c = buffer->sbumpc();
        if (std::char_traits<char>::eq_int_type(c, std::char_traits<char>::eof())) {
            input_->setstate(any ? std::ios::eofbit : std::ios::eofbit | std::ios::failbit);
            return any;
        }
        any = true;
        if (c == '\n') return true;
        if (text && text->size() < kMaxLineLength) text->push_back(static_cast<char>(c));
    }
}

void BasicProcessIO::ReadLine(std::string& text) {
    text.clear();
    if (!InputUsable()) return;
    ReadWindow window(*this);
    // A preceding ReadInt or ReadWord left the rest of its line unread. That remainder is dropped
    // first, so this reads the next reply line.
    if (lineEndPending_) {
        lineEndPending_ = false;
        if (!ConsumeLine(nullptr)) return;
    }
    if (ConsumeLine(&text)) answered_ = true;
    if (!text.empty() && text.back() == '\r') text.pop_back();
}

void BasicProcessIO::SkipLine() {
    lineEndPending_ = false;
    if (!InputUsable()) return;
    ReadWindow window(*this);
    ConsumeLine(nullptr);
}

bool BasicProcessIO::ReadInt(int& value) {
    if (!InputUsable()) return false;
    ReadWindow window(*this);
    std::streambuf* buffer = input_->rdbuf();
    using Traits = std::char_traits<char>;
    auto next = [buffer] { return buffer->sgetc(); };
    auto isDigit = [](Traits::int_type c) { return c >= '0' && c <= '9'; };
    Traits::int_type c = next();
    while (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f') {
        buffer->sbumpc();
        c = next();
    }
    bool negative = false;
    if (c == '+' || c == '-') {
        negative = c == '-';
        buffer->sbumpc();
        c = next();
    }
    if (!isDigit(c)) {
        bool ended = Traits::eq_int_type(c, Traits::eof());
        input_->setstate(ended ? std::ios::eofbit | std::ios::failbit : std::ios::failbit);
        // Not a number: the rest of that reply is still in the pipe and every later reply
        // would be read out of step.
        if (!ended && !gone_) OnChildGone("answered with something that is not a number");
        return false;
    }
    // Values beyond 32 bits (a length of a few months' audio) are held at the nearest limit
    // rather than taken for garbage.
    constexpr long long kLimit = 1LL << 32;
    long long magnitude = 0;
    while (isDigit(c)) {
        // Example: the digits 4294967300 stop growing at 4294967296 (the cap) and then clamp to
        // 2147483647. Since magnitude never passes 2^32, magnitude * 10 + 9 cannot overflow.
        magnitude = std::min(magnitude * 10 + (c - '0'), kLimit);
        buffer->sbumpc();
        c = next();
    }
    long long signedValue = negative ? -magnitude : magnitude;
    value = static_cast<int>(std::clamp<long long>(signedValue, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
    // The rest of the number's line stays unread until the next ReadLine or SkipLine.
    lineEndPending_ = true;
    answered_ = true;
    return true;
}

bool BasicProcessIO::ReadWord(std::string& word) {
    word.clear();
    if (!InputUsable()) return false;
    ReadWindow window(*this);
    if (!(*input_ >> std::setw(kMaxWordLength) >> word)) return false;
    lineEndPending_ = true;
    return true;
}

bool BasicProcessIO::ReadAvailable() {
    // Without a child the replies come from a caller's buffer, and no input buffer exists then:
    // they count as available while that stream has not failed.
    if (!child_) return !inputBuf_ && InputUsable();
    if (gone_) return false;
    if (inputBuf_->Ended()) {
        // It closed its output: nothing it could still say would reach us.
        OnChildGone("closed its output");
        return false;
    }
    // A reply heard since the last call proves the child was running then. The flag is cleared so
    // that the next call asks the system.
    if (std::exchange(heardSinceLook_, false)) return true;
    return child_->IsRunning();
}

void BasicProcessIO::OnChildGone(const char* reason) {
    // Runs once per child: later causes find gone_ already set, and with no input stream there is
    // nothing to end.
    if (gone_ || !input_) return;
    gone_ = true;
    if (child_) {
        Log() << L"Child process " << child_->Pid() << L" " << reason << L", ending it";
        child_->Kill();
    }
    if (input_) input_->setstate(std::ios::failbit);
    if (output_) output_->setstate(std::ios::badbit);
}

void BasicProcessIO::Terminate() {
    if (!child_ && !input_) return;
    gone_ = true;
    if (child_) child_->Kill();
    if (input_) input_->setstate(std::ios::failbit);
    if (output_) output_->setstate(std::ios::badbit);
}

// Streams go before the buffers they point into, and the buffers go before child_, which they hold
// by reference.
void BasicProcessIO::Cleanup() {
    output_.reset();
    input_.reset();
    error_.reset();
    outputBuf_.reset();
    inputBuf_.reset();
    errorBuf_.reset();
    child_.reset();
}

int BasicProcessIO::GetProcessId() const { return child_ ? child_->Pid() : 0; }
