/*
 * Builds UI objects by creating a game object, adding its components and filling in their fields.
 * makeRect places everything that hangs under a parent: labels and images start from it, and
 * buttons, boxes and shades start from an image. Text, images and buttons come back as the
 * component, the rest as the object.
 */
#include "platform/ui_kit.h"

GameObject* makeCanvas(const std::string& name, int sortOrder, float referenceHeight) {
    GameObject* o = CreateObject(name);
    auto* r = o->AddComponent<UIRect>();
    r->setFillScreen(true);
    r->referenceHeight = referenceHeight;
    r->sortOrder = sortOrder;
    return o;
}

GameObject* makeRect(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, Vec2 pivot) {
    GameObject* o = CreateObject(name, parent);
    auto* r = o->AddComponent<UIRect>();
    r->anchor = anchor;
    r->pivot = pivot;
    r->size = size;
    o->transform().setLocalPosition({pos.x, pos.y, 0});
    return o;
}

Text* makeLabel(GameObject* parent, const std::string& name, const std::string& text, Vec2 anchor, Vec2 pos, float fontSize,
                Color color, Text::Align align) {
    // The width is an estimate from the bytes of the text plus two, not a measurement: five bytes
    // at size 10 give 8 * 7 = 56 by 16 pixels.
    GameObject* o = makeRect(parent, name, anchor, pos, {fontSize * 0.8f * static_cast<float>(text.size() + 2), fontSize * 1.6f});
    auto* t = o->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->align = align;
    return t;
}

Image* makeImage(GameObject* parent, const std::string& name, const std::string& sprite, Vec2 anchor, Vec2 pos, Vec2 size,
                 Color color) {
    GameObject* o = makeRect(parent, name, anchor, pos, size);
    auto* i = o->AddComponent<Image>();
    i->sprite = sprite;
    i->color = color;
    return i;
}

Button* makeButton(GameObject* parent, const std::string& name, const std::string& sprite, Vec2 anchor, Vec2 pos, Vec2 size,
                   std::function<void()> onClick) {
    Image* img = makeImage(parent, name, sprite, anchor, pos, size);
    auto* b = img->gameObject()->AddComponent<Button>();
    // An empty function is not stored, because calling an empty std::function throws.
    if (onClick) b->onClick.push_back(std::move(onClick));
    return b;
}

GameObject* makeBox(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, Color frame, Color face) {
    Image* outer = makeImage(parent, name, "", anchor, pos, size, frame);
    // Centred and eight pixels smaller each way, the face leaves a border of four: a 100 by 50 box
    // gets a 92 by 42 face.
    Image* inner = makeImage(outer->gameObject(), name + "Face", "", {0.5f, 0.5f}, {0, 0}, {size.x - 8, size.y - 8}, face);
    return inner->gameObject();
}

GameObject* makeShade(GameObject* parent, const std::string& name) {
    // Far larger than any screen, so that it covers every shape without being fitted.
    Image* img = makeImage(parent, name, "", {0.5f, 0.5f}, {0, 0}, {20000, 20000}, Palette::kDim);
    // Images let pointers through by default, so without this the shade would only darken.
    img->raycastTarget = true;
    return img->gameObject();
}
