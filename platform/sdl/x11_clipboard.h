// Reading the X clipboard ourselves, on a connection of our own to the X server: SDL's own reading
// takes only what an owner sends in one piece, and owners send large texts in parts (INCR), which
// then arrived empty. The read runs beside the frame loop: start() asks the owner, and poll(), once
// a frame, takes what has come without ever waiting for it.
#pragma once
#include <cstddef>
#include <memory>
#include <string>

class X11ClipboardReader {
public:
    enum class State { Idle, Reading, Done };

    // A reader on the display named (empty: $DISPLAY); `limit` is the most bytes kept of a text
    // (a larger one is cut there, for its reader to refuse).
    explicit X11ClipboardReader(const std::string& display, std::size_t limit);
    ~X11ClipboardReader();
    X11ClipboardReader(const X11ClipboardReader&) = delete;
    X11ClipboardReader& operator=(const X11ClipboardReader&) = delete;

    bool open() const;  // whether the X server could be reached
    // Asks the clipboard's owner for its text; a read in progress is given up.
    void start();
    // Takes the events that have come; Done once the text (or why there is none) is there.
    State poll();
    // After Done: the text, or an empty text and one line saying why there is none.
    const std::string& text() const { return text_; }
    const std::string& error() const { return error_; }
    std::size_t limit() const { return limit_; }

private:
    struct X;
    void finish(std::string why);
    std::unique_ptr<X> x_;
    std::size_t limit_;
    State state_ = State::Idle;
    std::string text_, error_;
};
