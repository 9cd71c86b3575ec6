// The arcade driving kit: CarController, CarWheel, SkidMarks and the CarInput manager.
#pragma once

namespace engine {
class TypeRegistry;
void RegisterCarKitComponents(TypeRegistry& registry);
}  // namespace engine
