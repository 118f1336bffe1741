// The scene and object model: objects with a transform, components and scripts, templates,
// finding objects, destroying them, timed routines, named invokes and messages by name. Game code
// includes this one header; each concept has its own.
#pragma once
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/object_ref.h"
#include "platform/object_template.h"
#include "platform/scene_objects.h"
#include "platform/script.h"
#include "platform/transform.h"
