// Registers the IK kit's components (CCDIK, AimIK, FullBodyIK).
#pragma once

namespace engine {
void RegisterIKComponents();
}
