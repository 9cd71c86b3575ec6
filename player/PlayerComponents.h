#pragma once

// Registers the deer's component types and animator state behaviours.
void RegisterPlayerComponents();
