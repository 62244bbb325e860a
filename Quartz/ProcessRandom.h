#pragma once
// The process-wide pseudo-random generator from which the catalogue and the project model draw
// every random composition name. A new video track seeds it with the time of day; tests put in
// a generator of their own. Safe to draw from any thread.

#include <functional>

// One draw: a value from 0 to 2^31 - 1.
int processRandom();

void seedProcessRandom(unsigned seed);

// Draws come from `source` until it is replaced; an empty function restores the built-in
// generator.
void setProcessRandomSource(std::function<int()> source);
