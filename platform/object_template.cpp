/*
 * Bundles a name and build function into a shared, read-only template.
 */
#include "platform/object_template.h"

TemplateRef makeTemplate(std::string name, std::function<void(GameObject&)> build) {
    return std::make_shared<Template>(Template{std::move(name), std::move(build)});
}
