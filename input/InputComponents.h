/*
 * One call that sets up the input components and their quit hook.
 */
#pragma once

void RegisterInputComponents();
