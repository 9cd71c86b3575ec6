// The animal locomotion kit: a ground controller for an animal's body (gears, turning, jump,
// ground contact), its stick input, footsteps, a head look-at and way points. Fly, swim,
// actions and riding are not part of it yet.
#pragma once

namespace engine {

// Registers the kit's component types: "AnimalController", "AnimalInput", "AnimalFootsteps",
// "AnimalLookAt", "WayPoint".
class TypeRegistry;
void RegisterLocomotionKitComponents(TypeRegistry& registry);

}  // namespace engine
