/*
 * Reads the clipboard's text as a small state machine. start() asks the selection's owner to put
 * the text into a property of our window, and poll() takes what has arrived: the whole text or,
 * after an INCR answer, one part after another. Each read ends in finish(), which leaves either a
 * text or a reason. Built without X, the reader only reports that the clipboard cannot be reached.
 */
#include "platform/sdl/x11_clipboard.h"

#ifdef BRIGFORT_X11_CLIPBOARD
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>

namespace {
using Clock = std::chrono::steady_clock;
// How long an owner may stay silent, before its answer and between its parts.
constexpr auto kPatience = std::chrono::seconds(3);
}  // namespace

struct X11ClipboardReader::X {
    Display* display = nullptr;
    Window window = 0;
    Atom clipboard = 0, utf8 = 0, incr = 0, property = 0;
    bool incremental = false;   // the owner sends the text in parts
    Clock::time_point heardAt;  // when the owner was last heard from
};

// Without a server the constructor stops with `display` null, which open() and start() go by. The
// window is never mapped; it only holds the property and receives events.
X11ClipboardReader::X11ClipboardReader(const std::string& display, std::size_t limit) : x_(std::make_unique<X>()), limit_(limit) {
    x_->display = XOpenDisplay(display.empty() ? nullptr : display.c_str());
    if (!x_->display) return;
    Display* d = x_->display;
    x_->window = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(d, x_->window, PropertyChangeMask);  // the parts of an incremental answer
    x_->clipboard = XInternAtom(d, "CLIPBOARD", False);
    x_->utf8 = XInternAtom(d, "UTF8_STRING", False);
    x_->incr = XInternAtom(d, "INCR", False);
    x_->property = XInternAtom(d, "BRIGFORT_CLIPBOARD", False);
}

X11ClipboardReader::~X11ClipboardReader() {
    if (!x_->display) return;
    XDestroyWindow(x_->display, x_->window);
    XCloseDisplay(x_->display);
}

bool X11ClipboardReader::open() const { return x_->display != nullptr; }

// A text broken off by a failure is dropped whole, and an empty text without a reason is given
// one, so after Done exactly one of text() and error() is filled.
void X11ClipboardReader::finish(std::string why) {
    state_ = State::Done;
    error_ = std::move(why);
    if (!error_.empty()) text_.clear();
    if (text_.empty() && error_.empty()) error_ = "the clipboard is empty";
    if (x_->display) XDeleteProperty(x_->display, x_->window, x_->property);
}

void X11ClipboardReader::start() {
    text_.clear();
    error_.clear();
    if (!x_->display) return finish("the clipboard cannot be reached");
    Display* d = x_->display;
    XDeleteProperty(d, x_->window, x_->property);
    if (XGetSelectionOwner(d, x_->clipboard) == None) return finish("the clipboard is empty");
    XConvertSelection(d, x_->clipboard, x_->utf8, x_->property, x_->window, CurrentTime);
    // Xlib buffers requests; this sends the question now and not at some later call.
    XFlush(d);
    x_->incremental = false;
    x_->heardAt = Clock::now();
    state_ = State::Reading;
}

X11ClipboardReader::State X11ClipboardReader::poll() {
    if (state_ != State::Reading) return state_;
    Display* d = x_->display;
    // Reads the property's whole value and deletes it, which tells an incremental owner to send on.
    auto take = [&](Atom& type) {
        std::string value;
        long offset = 0;
        while (true) {
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            // Offsets count units of four bytes, so one call brings at most 262144 bytes. A value
            // of 600000 bytes takes three calls, at offsets 0, 65536 and 131072.
            if (XGetWindowProperty(d, x_->window, x_->property, offset, 1 << 16, False, AnyPropertyType, &type, &format, &count, &after,
                                   &data) != Success)
                break;
            std::size_t bytes = count * static_cast<unsigned long>(format / 8);
            if (data) value.append(reinterpret_cast<const char*>(data), bytes);
            if (data) XFree(data);
            if (after == 0 || bytes == 0) break;
            offset += static_cast<long>(bytes / 4);
        }
        XDeleteProperty(d, x_->window, x_->property);
        return value;
    };
    XEvent e;
    while (state_ == State::Reading && XPending(d) > 0) {
        XNextEvent(d, &e);
        if (e.type == SelectionNotify && !x_->incremental) {
            x_->heardAt = Clock::now();
            if (e.xselection.property == None) {
                finish("the clipboard holds no text");
                break;
            }
            Atom type = None;
            std::string value = take(type);
            if (type == x_->incr) {
                // The INCR value itself is no text. take() has already deleted it, which asks the
                // owner for the first part.
                x_->incremental = true;  // the parts follow, each a new value of the property
                XFlush(d);
                continue;
            }
            text_ = value.substr(0, limit_);
            finish("");
        } else if (e.type == PropertyNotify && x_->incremental && e.xproperty.atom == x_->property && e.xproperty.state == PropertyNewValue) {
            // Only new values get here: take()'s own delete raises an event too, and reading the
            // property then would find it empty and end the text early.
            x_->heardAt = Clock::now();
            Atom type = None;
            std::string part = take(type);
            XFlush(d);
            if (part.empty()) {
                finish("");  // an empty part ends the text
            } else if (text_.size() < limit_) {
                // Once the limit is reached, parts are still taken but dropped, so that the owner
                // can get to its end. With a limit of 10 and 8 bytes kept, a part of 5 adds 2.
                text_ += part.substr(0, limit_ - text_.size());
            }
        }
    }
    // Checked after the queued events are handled, so an answer that has already come still counts
    // after a long frame.
    if (state_ == State::Reading && Clock::now() - x_->heardAt > kPatience)
        finish(x_->incremental ? "the clipboard's owner stopped sending its text" : "the clipboard's owner does not answer");
    return state_;
}

#else  // no X: nothing to read

struct X11ClipboardReader::X {};
X11ClipboardReader::X11ClipboardReader(const std::string&, std::size_t limit) : x_(std::make_unique<X>()), limit_(limit) {}
// Defined here, where X is complete, because unique_ptr needs that to delete it.
X11ClipboardReader::~X11ClipboardReader() = default;
bool X11ClipboardReader::open() const { return false; }
void X11ClipboardReader::finish(std::string why) {
    state_ = State::Done;
    error_ = std::move(why);
}
void X11ClipboardReader::start() { finish("the clipboard cannot be reached"); }
X11ClipboardReader::State X11ClipboardReader::poll() { return state_; }

#endif
