// The controller of the scene "My stages": the player's own stages in pages of five rows, each with
// its picture, its title and the buttons to play, edit, duplicate and delete it (a delete asks
// again); a new stage; back to the level picker.
#pragma once
#include <string>
#include <vector>

#include "editor/editor_look.h"
#include "editor/stage_library.h"
#include "editor/stage_thumbnail.h"
#include "platform/scene.h"

class MyStagesController : public Script {
public:
    static constexpr int kRowsPerPage = 5;
    GameObject* canvas = nullptr;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void reload();   // the list from the library, and the rows of the page shown
    void buildRows();
    void play(const std::string& file);
    void edit(const std::string& file);
    void duplicate(const std::string& file);
    void askDelete(const std::string& file);
    bool handleKey(const std::string& name);

    std::vector<StageLibrary::Entry> entries_;
    // The pictures of the rows shown still to draw, a few a frame, so that a page never stalls.
    std::vector<std::pair<GameObject*, std::shared_ptr<const StageThumbnail>>> picturesToDraw_;
    int page_ = 0;
    std::string confirmDelete_;
    GameObject* rows_ = nullptr;
    Text* pageLabel_ = nullptr;
    EditorLook::TextButton previousPage_, nextPage_;
    EditorLook::MessagePanel message_;
};

// Draws a stage's small picture into a rectangle of the UI, the way --stage-picture draws it, at
// any size: one image a run of like cells, the marks in their colours.
void drawStagePicture(GameObject* parent, const StageThumbnail& picture, Vec2 size);
