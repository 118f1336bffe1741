// HttpGet in the browser: the request goes through the page's Fetch API, which runs beside the
// game without a thread of ours; the game polls it between frames as on the desktop. The limits
// of HttpLimits hold here too: the whole request is aborted after the total time, a reply past the
// byte limit (its headers counted with the body) is cut off and reported, and a redirect fails.
#include <emscripten.h>

#include <cstdlib>
#include <string>

#include "platform/http.h"

// Requests live in a table of the page, by number, until their outcome has been taken.
EM_JS(int, brigfort_fetch_start, (const char* address, int totalMs, int maxBytes), {
    var table = Module.brigfortFetches || (Module.brigfortFetches = {next: 1, jobs: {}, live: 0});
    var id = table.next++;
    table.live++;
    var job = {done: false, error: "", body: ""};
    table.jobs[id] = job;
    var url = UTF8ToString(address);
    var abort = typeof AbortController == "function" ? new AbortController() : null;
    function end(error, body) {
        if (job.done) return;
        clearTimeout(timer);
        job.done = true;
        table.live--;
        job.error = error;
        job.body = body || "";
        if (error && abort) abort.abort();
    }
    // The request ends at the total time whatever the browser still does with it.
    var timer = setTimeout(function() { end("reply took longer than " + totalMs + " ms"); }, totalMs);
    var tooLarge = "reply larger than " + maxBytes + " bytes";
    // Cancelling a read that the abort has already ended rejects: nothing is left to report.
    function quiet(promise) { if (promise && promise.catch) promise.catch(function() {}); }
    fetch(url, {cache: "no-store", redirect: "manual", signal: abort ? abort.signal : undefined}).then(function(reply) {
        if (job.done) return;
        // A redirect is not followed: "manual" hands it over as an opaque reply without a status.
        if (reply.type == "opaqueredirect" || reply.redirected) { end("redirect not followed"); return; }
        if (!reply.ok) { end("HTTP status " + reply.status); return; }
        // The limit counts the whole reply as the browser gives it: the status line and the headers
        // it shows, as they were on the wire, then the body.
        var size = ("HTTP/1.1 " + reply.status + " " + reply.statusText).length + 4;  // and the two CR LF line ends
        reply.headers.forEach(function(value, name) { size += name.length + value.length + 4; });
        if (size > maxBytes) { end(tooLarge); return; }
        if (!reply.body || !reply.body.getReader) {
            return reply.arrayBuffer().then(function(data) {
                if (size + data.byteLength > maxBytes) end(tooLarge);
                else end("", new TextDecoder().decode(new Uint8Array(data)));
            });
        }
        var reader = reply.body.getReader();
        var parts = [];
        var bodySize = 0;
        function next() {
            return reader.read().then(function(chunk) {
                if (job.done) { quiet(reader.cancel()); return; }
                if (chunk.done) {
                    var all = new Uint8Array(bodySize);
                    var at = 0;
                    parts.forEach(function(p) { all.set(p, at); at += p.length; });
                    end("", new TextDecoder().decode(all));
                    return;
                }
                bodySize += chunk.value.length;
                if (size + bodySize > maxBytes) {
                    end(tooLarge);
                    quiet(reader.cancel());
                    return;
                }
                parts.push(chunk.value);
                return next();
            });
        }
        return next();
    }).catch(function(e) { end("cannot connect (" + (e && e.message ? e.message : String(e)) + ")"); });
    return id;
});

// 0 while the request runs, 1 once it has ended.
EM_JS(int, brigfort_fetch_done, (int id), {
    var job = Module.brigfortFetches && Module.brigfortFetches.jobs[id];
    return job && job.done ? 1 : 0;
});

// The error text (which == 0) or the body (which == 1) of an ended request, in memory the caller
// frees; the request leaves the table once its body has been taken.
EM_JS(char*, brigfort_fetch_take, (int id, int which), {
    var table = Module.brigfortFetches;
    var job = table && table.jobs[id];
    var text = job ? (which ? job.body : job.error) : "";
    if (which) delete table.jobs[id];
    var size = lengthBytesUTF8(text) + 1;
    var out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});

// Drops a request nobody waits for any more; its reply, if one comes, is thrown away.
EM_JS(void, brigfort_fetch_forget, (int id), {
    if (Module.brigfortFetches) delete Module.brigfortFetches.jobs[id];
});

// Requests whose fetch has not yet ended, forgotten ones included.
EM_JS(int, brigfort_fetch_live, (), {
    return Module.brigfortFetches ? Module.brigfortFetches.live : 0;
});

struct HttpGet::State {
    ~State() {
        if (!done && id != 0) brigfort_fetch_forget(id);
    }

    int id = 0;
    bool done = false;
    std::string address;
    std::string error;
    std::string body;

    bool poll() {
        if (done) return true;
        if (!brigfort_fetch_done(id)) return false;
        char* error = brigfort_fetch_take(id, 0);
        char* body = brigfort_fetch_take(id, 1);
        this->error = error;
        this->body = body;
        std::free(error);
        std::free(body);
        if (!this->error.empty()) {
            this->error = "GET " + address + ": " + this->error;
            this->body.clear();
        }
        done = true;
        return true;
    }
};

HttpGet HttpGet::start(const std::string& address, const HttpLimits& limits) {
    HttpGet get;
    get.state_ = std::make_shared<State>();
    get.state_->address = address;
    // The browser has no separate connect and read waits to set: the total time bounds it all, as
    // it does on the desktop.
    get.state_->id = brigfort_fetch_start(address.c_str(), static_cast<int>(limits.totalTimeout.count()),
                                          static_cast<int>(limits.maxReplyBytes));
    return get;
}

int HttpGet::liveRequests() { return brigfort_fetch_live(); }

// The browser's thread is the game's: nothing may wait here, so this only looks.
bool HttpGet::wait(std::chrono::milliseconds) const { return isDone(); }

bool HttpGet::isDone() const { return state_ && state_->poll(); }

const std::string& HttpGet::error() const {
    static const std::string none;
    return isDone() ? state_->error : none;
}

const std::string& HttpGet::text() const {
    static const std::string none;
    return isDone() ? state_->body : none;
}
