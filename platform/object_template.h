// An object description from which objects are created at run time.
#pragma once
#include <functional>
#include <memory>
#include <string>

class GameObject;

struct Template {
    std::string name;
    std::function<void(GameObject&)> build;  // adds the components and children
};
using TemplateRef = std::shared_ptr<const Template>;
TemplateRef makeTemplate(std::string name, std::function<void(GameObject&)> build);
