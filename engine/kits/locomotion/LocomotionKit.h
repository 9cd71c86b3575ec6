// The animal locomotion kit: a ground controller for an animal's body (gears, turning, jump,
// ground contact), its stick input, footsteps and a head look-at. Fly, swim, way points,
// actions and riding are not part of it yet.
#pragma once

namespace engine {

// Registers the kit's component types: "AnimalController", "AnimalInput", "AnimalFootsteps",
// "AnimalLookAt".
class TypeRegistry;
void RegisterLocomotionKitComponents(TypeRegistry& registry);

}  // namespace engine
