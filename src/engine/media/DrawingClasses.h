#pragma once
// Installs the factories of the drawing classes' records (camera, screen, skin, quad, drawable, vertex
// buffer) in the engine's class table; the graphics service does so when it is built.
void installDrawingFactories();
