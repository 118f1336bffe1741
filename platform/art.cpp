// Reads the sprite files of data/art/ (the format is told in docs/art.md): palettes that map one
// character to a colour, and sprites given as rows of those characters or as a recolouring of an
// earlier sprite.
#include "platform/art.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "platform/file_path.h"

namespace fs = std::filesystem;

namespace {

constexpr int kMaxSide = 512;

using Palette = std::map<char, std::uint32_t>;

// Keeps the place of a sprite line for faults that show only after every file is read, such as a
// missing base, when the reader and its line count are gone.
struct Where {
    std::string file;
    int line = 0;
    std::string text() const { return file + ":" + std::to_string(line); }
};

// A sprite as written: its own character grid, or the name of the sprite whose grid it recolours.
struct Draft {
    std::string name;
    int width = 0, height = 0;
    std::string from;
    Palette palette;          // the file palette then the sprite's own entries, for drawn sprites
    Palette ownEntries;       // the sprite's own entries only, which recolour a base
    std::vector<std::string> rows;
    Where where;
};

// load fills both together: g_index gives a name's position in g_sprites. Positions stay right
// while the vector grows, where pointers would not.
std::vector<SpriteImage> g_sprites;
std::map<std::string, std::size_t> g_index;

// Dropping '\r' lets files with Windows line ends read like the others. Blanks go too, so a row
// cannot end in a blank pixel: it would come out too short.
std::string trimRight(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.pop_back();
    return s;
}

bool validName(const std::string& s) {
    if (s.empty()) return false;
    return std::all_of(s.begin(), s.end(), [](char c) { return std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '_'; });
}

// Gives 0xRRGGBBAA, or nothing for a malformed colour. "#102030" becomes 0x102030FF, fully opaque,
// "#10203040" becomes 0x10203040, and "none" is 0, fully transparent.
std::optional<std::uint32_t> parseColour(const std::string& s) {
    if (s == "none") return 0u;
    if (s.size() != 7 && s.size() != 9) return std::nullopt;
    if (s[0] != '#') return std::nullopt;
    std::uint32_t v = 0;
    for (std::size_t i = 1; i < s.size(); ++i) {
        char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (d < 0) return std::nullopt;
        v = v * 16 + static_cast<std::uint32_t>(d);
    }
    return s.size() == 7 ? (v << 8) | 0xFF : v;
}

// A palette entry line: one character, blanks, a colour. ('#' starts comments, so it is no key.)
bool isPaletteLine(const std::string& line) { return line.size() >= 3 && (line[1] == ' ' || line[1] == '\t'); }

// Reads one file line by line into drafts. current_ is the sprite being written; it moves to out_
// when its rows are full and another line comes, when a new block or sprite begins, or at the end
// of the file.
class FileReader {
public:
    FileReader(std::string file, std::vector<Draft>& out) : file_(std::move(file)), out_(out) {}

    // False, with a reason naming the line, at the first fault.
    bool read(std::istream& in, std::string& error) {
        std::string raw;
        while (std::getline(in, raw)) {
            ++lineNo_;
            std::string line = trimRight(raw);
            if (!handle(line, error)) return false;
        }
        // No further line comes to close the last sprite, so it is checked and handed over here.
        return finishSprite(error);
    }

private:
    bool fail(std::string& error, const std::string& why) const {
        error = file_ + ":" + std::to_string(lineNo_) + ": " + why;
        return false;
    }

    bool collectingRows() const {
        return current_ && current_->from.empty() && !current_->rows.empty() && static_cast<int>(current_->rows.size()) < current_->height;
    }
    bool rowsComplete() const { return current_ && current_->from.empty() && static_cast<int>(current_->rows.size()) == current_->height; }

    bool handle(const std::string& line, std::string& error) {
        if (rowsComplete() && !finishSprite(error)) return false;
        // Once a grid has begun, lines are pixels whatever they look like: "a bc" is a row here
        // and not a palette entry, and a blank or '#' line cuts the grid short.
        if (collectingRows()) {
            Draft& d = *current_;
            if (line.empty() || line[0] == '#')
                return fail(error, "sprite " + d.name + " has " + std::to_string(d.rows.size()) + " of its " + std::to_string(d.height) + " rows");
            return addRow(line, error);
        }
        if (line.empty() || line[0] == '#') return true;
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first == "palette") {
            if (!finishSprite(error)) return false;
            std::string extra;
            if (words >> extra) return fail(error, "'palette' takes nothing after it");
            inFilePalette_ = true;
            return true;
        }
        if (first == "sprite") {
            if (!finishSprite(error)) return false;
            return startSprite(words, error);
        }
        // Tested before rows, so a sprite's first row must not have a blank as its second pixel,
        // or it is taken for a palette entry.
        if (isPaletteLine(line)) return addEntry(line, error);
        if (current_ && current_->from.empty()) return addRow(line, error);
        if (current_) return fail(error, "sprite " + current_->name + " recolours " + current_->from + " and takes no rows");
        return fail(error, "expected 'palette', 'sprite NAME WxH' or a palette entry, found '" + line + "'");
    }

    bool startSprite(std::istringstream& words, std::string& error) {
        Draft d;
        std::string size, keyword, extra;
        if (!(words >> d.name >> size)) return fail(error, "a sprite line is 'sprite NAME WxH' or 'sprite NAME WxH from OTHER'");
        if (!validName(d.name)) return fail(error, "sprite name '" + d.name + "' may hold only a-z, 0-9 and _");
        int w = 0, h = 0;
        char x = 0, rest = 0;
        std::istringstream sz(size);
        // For "16x8" this reads 16, 'x' and 8, and the read into rest must then fail: "16x8z"
        // leaves a 'z' and is refused.
        if (!(sz >> w >> x >> h) || x != 'x' || (sz >> rest) || w < 1 || h < 1 || w > kMaxSide || h > kMaxSide)
            return fail(error, "sprite " + d.name + ": size '" + size + "' is not WxH with sides 1 to " + std::to_string(kMaxSide));
        d.width = w;
        d.height = h;
        if (words >> keyword) {
            if (keyword != "from" || !(words >> d.from) || (words >> extra))
                return fail(error, "sprite " + d.name + ": after the size only 'from OTHER' may follow");
            if (!validName(d.from)) return fail(error, "sprite " + d.name + ": base name '" + d.from + "' is not a sprite name");
        }
        // A copy of the file palette as it stands now, so entries added by a later 'palette' block
        // do not reach this sprite.
        d.palette = filePalette_;
        d.where = {file_, lineNo_};
        inFilePalette_ = false;
        current_ = std::move(d);
        return true;
    }

    bool addEntry(const std::string& line, std::string& error) {
        char key = line[0];
        std::string colour = line.substr(1);
        // The line is trimmed and has at least three characters, the second a blank, so a
        // non-blank is always found after the key.
        colour.erase(0, colour.find_first_not_of(" \t"));
        auto value = parseColour(colour);
        if (!value) return fail(error, "colour '" + colour + "' is not #RRGGBB, #RRGGBBAA or none");
        if (current_) {
            current_->palette[key] = *value;
            current_->ownEntries[key] = *value;
        } else if (inFilePalette_) {
            filePalette_[key] = *value;
        } else {
            return fail(error, "palette entry outside a 'palette' block or a sprite");
        }
        return true;
    }

    bool addRow(const std::string& line, std::string& error) {
        Draft& d = *current_;
        // Counts bytes, so in UTF-8 a character outside ASCII would take more than one pixel's
        // place.
        if (static_cast<int>(line.size()) != d.width)
            return fail(error, "row of sprite " + d.name + " has " + std::to_string(line.size()) + " pixels, the sprite is " + std::to_string(d.width) + " wide");
        // Refusing unknown characters here is what lets resolve use palette.at without a throw:
        // recolouring adds or replaces keys but removes none.
        for (char c : line)
            if (!d.palette.count(c)) return fail(error, std::string("sprite ") + d.name + ": character '" + c + "' is not in the palette");
        d.rows.push_back(line);
        return true;
    }

    // Does nothing without an open sprite, so callers need not check. A recolouring passes with no
    // rows; a drawn sprite needs exactly its height.
    bool finishSprite(std::string& error) {
        if (!current_) return true;
        Draft& d = *current_;
        if (d.from.empty() && static_cast<int>(d.rows.size()) != d.height)
            return fail(error, "sprite " + d.name + " ends after " + std::to_string(d.rows.size()) + " of its " + std::to_string(d.height) + " rows");
        // d refers into current_, so it must not be used after the reset. The reset also keeps the
        // emptied draft from being handed over twice.
        out_.push_back(std::move(d));
        current_.reset();
        return true;
    }

    std::string file_;
    std::vector<Draft>& out_;
    int lineNo_ = 0;
    Palette filePalette_;
    bool inFilePalette_ = false;
    std::optional<Draft> current_;
};

// Follows 'from' links down to a drawn sprite, laying each recolouring over the palette below it.
bool resolve(const std::map<std::string, const Draft*>& byName, const Draft& d, SpriteImage& out, std::string& error) {
    // Runs from the asked sprite to the drawn one. If c recolours b and b recolours a, it ends as
    // c, b, a.
    std::vector<const Draft*> chain{&d};
    while (!chain.back()->from.empty()) {
        const Draft& cur = *chain.back();
        auto it = byName.find(cur.from);
        if (it == byName.end()) {
            error = cur.where.text() + ": sprite " + cur.name + " recolours " + cur.from + ", which no art file has";
            return false;
        }
        // Without this check a sprite "from" itself, or two from each other, would keep the loop
        // going for ever.
        if (std::find(chain.begin(), chain.end(), it->second) != chain.end()) {
            error = cur.where.text() + ": sprite " + cur.name + " recolours itself through 'from' links";
            return false;
        }
        const Draft& base = *it->second;
        if (base.width != d.width || base.height != d.height) {
            error = cur.where.text() + ": sprite " + cur.name + " is " + std::to_string(cur.width) + "x" + std::to_string(cur.height) +
                    " but its base " + base.name + " is " + std::to_string(base.width) + "x" + std::to_string(base.height);
            return false;
        }
        chain.push_back(&base);
    }
    const Draft& drawn = *chain.back();
    Palette palette = drawn.palette;
    // Goes back up from just above the drawn sprite, so the nearer recolouring wins: with c, b, a
    // the colours are a's, then b's, then c's.
    for (auto it = chain.rbegin() + 1; it != chain.rend(); ++it)
        for (auto [key, colour] : (*it)->ownEntries) palette[key] = colour;
    out.name = d.name;
    out.width = d.width;
    out.height = d.height;
    out.rgba.clear();
    out.rgba.reserve(static_cast<std::size_t>(d.width) * d.height);
    for (const std::string& row : drawn.rows)
        for (char c : row) out.rgba.push_back(palette.at(c));
    return true;
}

}  // namespace

namespace Art {

// Replaces the loaded set. The folder checks return before anything is cleared, so their failures
// leave the earlier sprites; after a later fault the result is false, yet the sprites without
// faults are loaded.
bool load(const std::string& artFolder, std::string* error) {
    std::string why;
    auto fail = [&](const std::string& reason) {
        if (error) *error = reason;
        return false;
    };
    std::error_code ec;
    const fs::path folder = filePath(artFolder);
    if (!fs::is_directory(folder, ec)) return fail("art folder '" + artFolder + "' is not a folder");
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".art") files.push_back(entry.path());
    if (ec) return fail("art folder '" + artFolder + "' cannot be read: " + ec.message());
    // Directory order is unspecified; sorting fixes the load order and which of two sprites with
    // one name comes first.
    std::sort(files.begin(), files.end());
    if (files.empty()) return fail("art folder '" + artFolder + "' has no .art files");

    // A broken file costs only its own sprites; the first fault is the one reported.
    std::string firstFault;
    std::vector<Draft> drafts;
    for (const fs::path& path : files) {
        std::ifstream in(path);
        std::string fileError;
        std::vector<Draft> fileDrafts;
        if (!in) fileError = utf8Path(path) + ": cannot be opened";
        else {
            FileReader reader(utf8Path(path), fileDrafts);
            if (!reader.read(in, fileError)) fileDrafts.clear();
        }
        if (!fileError.empty()) {
            if (firstFault.empty()) firstFault = fileError;
            continue;
        }
        for (Draft& d : fileDrafts) drafts.push_back(std::move(d));
    }

    // Points into drafts, so it is built only after the last push_back, which could move the
    // elements.
    std::map<std::string, const Draft*> byName;
    std::vector<const Draft*> kept;
    for (const Draft& d : drafts) {
        // emplace leaves an existing entry alone, so the first sprite of a name is kept and later
        // ones are dropped.
        auto [it, fresh] = byName.emplace(d.name, &d);
        if (!fresh) {
            if (firstFault.empty()) firstFault = d.where.text() + ": sprite " + d.name + " is already drawn at " + it->second->where.text();
            continue;
        }
        kept.push_back(&d);
    }

    g_sprites.clear();
    g_index.clear();
    for (const Draft* d : kept) {
        SpriteImage img;
        // byName already holds every kept sprite, so a base may stand later in the file or in
        // another file.
        if (!resolve(byName, *d, img, why)) {
            if (firstFault.empty()) firstFault = why;
            continue;
        }
        g_index[img.name] = g_sprites.size();
        g_sprites.push_back(std::move(img));
    }
    if (!firstFault.empty()) return fail(firstFault);
    return true;
}

// Null for an unknown name. The pointer goes into g_sprites, so a later load that clears it makes
// it dangle.
const SpriteImage* find(const std::string& name) {
    auto it = g_index.find(name);
    return it == g_index.end() ? nullptr : &g_sprites[it->second];
}

std::vector<std::string> names() {
    std::vector<std::string> out;
    out.reserve(g_sprites.size());
    for (const SpriteImage& s : g_sprites) out.push_back(s.name);
    return out;
}

}  // namespace Art
