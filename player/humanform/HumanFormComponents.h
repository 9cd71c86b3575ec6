// The human form's component types and animator state behaviours.
#pragma once

void RegisterHumanFormComponents();
