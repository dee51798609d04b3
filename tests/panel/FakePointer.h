// The display server's pointer, moved and pressed as a user would (XTest), for window tests.
#pragma once

class FakePointer {
public:
    FakePointer();
    ~FakePointer();
    FakePointer(const FakePointer&) = delete;
    FakePointer& operator=(const FakePointer&) = delete;

    // False without a display or without the XTest extension.
    bool Available() const { return available; }
    void MoveTo(int x, int y);
    void LeftButton(bool down);

private:
    void* display = nullptr;
    bool available = false;
};
