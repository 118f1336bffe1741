/*
 * Shows the library's stages a page at a time, with buttons to play, edit, duplicate and delete
 * them. reload() reads the library again and brings the page back into range, then buildRows()
 * replaces the rows from entries_; turning a page or asking about a delete needs only buildRows().
 * The rows' pictures are queued there and drawn by Update() over the following frames.
 */
#include "editor/my_stages_controller.h"

#include <algorithm>
#include <cmath>

#include "editor/editor_session.h"
#include "flow/progress_keys.h"
#include "platform/engine.h"
#include "platform/key_input.h"
#include "platform/log.h"
#include "platform/ui_kit.h"
#include "platform/utf8.h"

using EditorLook::textButton;

namespace {
Color tileColour(char t) {
    switch (t) {
        case 'B': return {0.69f, 0.25f, 0.13f, 1};
        case 'R': return {0.63f, 0.63f, 0.69f, 1};
        case 'F': return {0.13f, 0.44f, 0.13f, 1};
        case 'W': return {0.13f, 0.25f, 0.75f, 1};
        default: return {0.06f, 0.06f, 0.06f, 1};
    }
}
}  // namespace

// Tiles stay square: the smaller of the two ratios sets their size, and a field of another shape
// leaves bare ground at the right or the bottom.
void drawStagePicture(GameObject* parent, const StageThumbnail& pic, Vec2 size) {
    makeImage(parent, "PictureGround", "", {0, 1}, {size.x / 2, -size.y / 2}, size, tileColour('.'));
    // An empty thumbnail shows the ground alone, and the divisions below never meet a zero.
    if (pic.cols == 0 || pic.rows == 0) return;
    float px = std::min(size.x / static_cast<float>(pic.cols), size.y / static_cast<float>(pic.rows));
    for (int r = 0; r < pic.rows; ++r)
        for (int c = 0; c < pic.cols;) {
            // Equal neighbours in a row become one image, which keeps the number of objects down.
            // Three 'B' from column 0 make a single image 3 * px wide, centred at 1.5 * px.
            char t = pic.cellAt(c, r);
            int run = 1;
            while (c + run < pic.cols && pic.cellAt(c + run, r) == t) ++run;
            if (t != '.')
                makeImage(parent, "PictureTile", "", {0, 1}, {(c + run / 2.0f) * px, -(r + 0.5f) * px}, {run * px, px}, tileColour(t));
            c += run;
        }
    // A mark covers two cells: a tank's two tiles on a standard field, and still visible on a big one.
    for (const StageThumbnail::Mark& m : pic.marks) {
        Color c = m.mark == 'P' ? Color{0.94f, 0.82f, 0.13f, 1} : (m.mark == 'H' ? Color{0.25f, 0.94f, 0.94f, 1} : Color{0.94f, 0.25f, 0.25f, 1});
        // The centre is a corner between cells, not the middle of one: a mark at column 5 covers
        // columns 4 and 5.
        makeImage(parent, "PictureMark", "", {0, 1}, {m.col * px, -m.row * px}, {2 * px, 2 * px}, c);
    }
}

void MyStagesController::Start() {
    KeyInput::setHandlers(this, [this](const KeyInput::KeyPress& k) { return !k.ctrl && handleKey(k.name); }, nullptr);
    GameObject* top = canvas;
    makeLabel(top, "Title", "MY STAGES", {0.5f, 1}, {0, -40}, EditorLook::kTitleFont, Palette::kGold);
    textButton(top, "BackButton", "BACK", {0, 1}, {90, -40}, {140, 52}, [] { SceneManager::LoadScene(Scenes::LevelPick); });
    textButton(top, "NewStageButton", "NEW STAGE", {1, 1}, {-130, -40}, {220, 52}, [] {
        EditorSession::startNew();
        SceneManager::LoadScene(Scenes::Editor);
    });
    previousPage_ = textButton(top, "PreviousPage", "<", {0.5f, 0}, {-120, 40}, {60, 52}, [this] {
        // page_ must not fall below 0, since buildRows() turns it into an unsigned index.
        if (page_ > 0) --page_, buildRows();
    });
    nextPage_ = textButton(top, "NextPage", ">", {0.5f, 0}, {120, 40}, {60, 52}, [this] {
        if ((page_ + 1) * kRowsPerPage < static_cast<int>(entries_.size())) ++page_, buildRows();
    });
    pageLabel_ = makeLabel(top, "PageLabel", "", {0.5f, 0}, {0, 40}, EditorLook::kFont, Palette::kFrame);
    rows_ = makeRect(top, "Rows", {0.5f, 0.5f}, {0, 0}, {1200, 560});
    message_.build(top);
    // Comes after the page buttons, the page label and rows_ are made, because buildRows() writes
    // to all of them.
    reload();
    std::string notice = EditorSession::takeNotice();
    if (!notice.empty()) message_.show("MY STAGES", notice);
}

// The key handler set in Start() holds this controller's pointer, so it must not outlive it.
void MyStagesController::OnDestroy() { KeyInput::clearHandlers(this); }

void MyStagesController::Update() {
    // A picture can take many images, so a full page is spread over several frames instead of
    // holding up one.
    constexpr int kPicturesAFrame = 2;
    for (int i = 0; i < kPicturesAFrame && !picturesToDraw_.empty(); ++i) {
        // The entry is copied out before the pop removes it from the queue.
        auto [at, picture] = picturesToDraw_.back();
        picturesToDraw_.pop_back();
        drawStagePicture(at, *picture, {90, 90});
    }
}

bool MyStagesController::handleKey(const std::string& name) {
    // These keys are taken only while a message stands; otherwise the press is reported as not
    // handled.
    if (message_.shown() && (name == "Return" || name == "Escape" || name == "Space" || name == "PadA" || name == "PadB")) {
        message_.hide();
        return true;
    }
    return false;
}

void MyStagesController::reload() {
    entries_ = StageLibrary::list();
    // Rounds up, with an empty library still counting as one page: at 5 rows a page, 11 stages
    // would give (11 + 4) / 5 = 3.
    int pages = std::max(1, static_cast<int>((entries_.size() + kRowsPerPage - 1) / kRowsPerPage));
    // Deleting the only stage of the last page would otherwise leave page_ beyond the end.
    page_ = std::clamp(page_, 0, pages - 1);
    buildRows();
}

void MyStagesController::buildRows() {
    // Walks a copy of the child list, since destroying the objects changes the list itself.
    for (Transform* t : std::vector<Transform*>(rows_->transform().children())) DestroyImmediate(t->gameObject());
    // The queue points at picture objects of the rows just destroyed, so it has to be emptied with
    // them.
    picturesToDraw_.clear();
    int pages = std::max(1, static_cast<int>((entries_.size() + kRowsPerPage - 1) / kRowsPerPage));
    pageLabel_->text = std::to_string(page_ + 1) + " / " + std::to_string(pages);
    previousPage_.SetEnabled(page_ > 0);
    nextPage_.SetEnabled(page_ + 1 < pages);
    if (entries_.empty()) {
        makeLabel(rows_, "Empty", "NO STAGES YET: MAKE ONE WITH NEW STAGE", {0.5f, 0.5f}, {0, 0}, EditorLook::kFont, Palette::kFrame);
        return;
    }
    for (int i = 0; i < kRowsPerPage; ++i) {
        std::size_t k = static_cast<std::size_t>(page_ * kRowsPerPage + i);
        if (k >= entries_.size()) break;
        const StageLibrary::Entry& e = entries_[k];
        // Rows are 104 high and 112 apart, leaving a gap of 8; the first two centres lie at -56
        // and -168.
        float y = -static_cast<float>(i) * 112 - 56;
        GameObject* row = makeBox(rows_, "Stage " + e.file, {0.5f, 1}, {0, y}, {1200, 104});
        GameObject* pic = makeRect(row, "Picture", {0, 0.5f}, {10, 0}, {90, 90}, {0, 0.5f});
        // Put in at the front while Update() takes from the back, so the top row's picture is
        // drawn first.
        if (e.thumbnail) picturesToDraw_.insert(picturesToDraw_.begin(), {pic, e.thumbnail});
        std::string title = Utf8::fitted(e.title, 24, ".");
        Text* t = makeLabel(row, "StageTitle", title, {0, 0.5f}, {116, 18}, EditorLook::kFont, Palette::kGold, Text::Align::Left);
        t->gameObject()->uiRect()->pivot = {0, 0.5f};
        t->gameObject()->uiRect()->size.x = 420;
        // What stands before the error's first colon is dropped to save room; an error without a
        // colon is shown from its start.
        std::string sub = e.error.empty() ? e.file : "BROKEN: " + e.error.substr(e.error.find(':') == std::string::npos ? 0 : e.error.find(':') + 1);
        sub = Utf8::fitted(sub, 23, ".");
        Text* s = makeLabel(row, "StageFile", sub, {0, 0.5f}, {116, -20}, EditorLook::kFont,
                            e.error.empty() ? Palette::kFrame : EditorLook::kBad, Text::Align::Left);
        s->gameObject()->uiRect()->pivot = {0, 0.5f};
        s->gameObject()->uiRect()->size.x = 420;
        // The buttons hold their own copy of the name, as entries_ is replaced by each reload().
        std::string file = e.file;
        bool loads = e.error.empty();
        auto play = textButton(row, "Play " + file, "PLAY", {1, 0.5f}, {-610, 0}, {110, 56}, [this, file] { this->play(file); });
        auto edit = textButton(row, "Edit " + file, "EDIT", {1, 0.5f}, {-485, 0}, {110, 56}, [this, file] { this->edit(file); });
        // A stage that does not load cannot be played or edited, but its duplicate and delete
        // buttons stay usable.
        play.SetEnabled(loads);
        edit.SetEnabled(loads);
        textButton(row, "Duplicate " + file, "DUPLICATE", {1, 0.5f}, {-320, 0}, {190, 56}, [this, file] { duplicate(file); });
        auto del = textButton(row, "Delete " + file, confirmDelete_ == file ? "SURE?" : "DELETE", {1, 0.5f}, {-115, 0}, {200, 56},
                              [this, file] { askDelete(file); });
        if (confirmDelete_ == file) del.face->color = EditorLook::kBad;
    }
}

// The session must have accepted the stage before the scene changes; a refusal leaves the player
// on this page with the reason.
void MyStagesController::play(const std::string& file) {
    std::string why;
    if (!EditorSession::beginCustomPlay(file, why)) {
        message_.show("CANNOT PLAY", why);
        return;
    }
    Debug::Log("My stages: play " + file);
    SceneManager::LoadScene(Scenes::CustomPlay);
}

void MyStagesController::edit(const std::string& file) {
    std::string error;
    if (!EditorSession::openLibraryStage(file, error)) {
        message_.show("CANNOT EDIT", error);
        return;
    }
    SceneManager::LoadScene(Scenes::Editor);
}

void MyStagesController::duplicate(const std::string& file) {
    std::string error;
    // Copying a stage withdraws a delete that was waiting for its second press.
    confirmDelete_.clear();
    if (!StageLibrary::duplicate(file, error)) message_.show("NOT COPIED", error);
    reload();
}

// The first press marks the stage and redraws its button as "SURE?"; a second press on the same
// stage deletes it. Pressing another stage's button moves the question there, so A, B, A deletes
// nothing.
void MyStagesController::askDelete(const std::string& file) {
    if (confirmDelete_ != file) {
        // `file` refers to the name held by the pressed button, which a rebuild destroys, so it is
        // read only before buildRows() or reload().
        confirmDelete_ = file;
        buildRows();
        return;
    }
    confirmDelete_.clear();
    std::string error;
    if (!StageLibrary::remove(file, error)) message_.show("NOT DELETED", error);
    else Debug::Log("My stages: deleted " + file);
    // Runs after a failure too, so the rows show what the library now holds and the question is
    // gone.
    reload();
}
