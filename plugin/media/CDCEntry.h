// The CD changer's number entry: which number is being typed and how many digits it takes.
// Enter on an empty entry goes on from a track to a time to a disc and back to a track.
#pragma once

class CDCEntry {
public:
    enum Kind { None = 0, Track = 1, Time = 2, Disc = 3 };

    Kind GetKind() const { return kind; }
    bool IsActive() const { return kind != None; }
    // Begins an entry of this kind; the digits it takes.
    int Begin(Kind newKind) {
        kind = newKind;
        return MaxDigits();
    }
    // Goes on to the next kind; the digits it takes.
    int Advance() { return Begin(static_cast<Kind>(kind % 3 + 1)); }
    void End() { kind = None; }

private:
    int MaxDigits() const { return kMaxDigits[kind]; }

    // A track number, minutes and seconds, a disc number.
    static constexpr int kMaxDigits[4] = {0, 3, 5, 2};
    Kind kind = None;
};
