#pragma once
// The folders and programs of the tree a test or bench program was built in. Each program
// defines the ones it names in a file CMake writes for it (mc_tree_paths in cmake/Modules.cmake):
// its other files then name no folder of their clone, so they compile the same in every clone
// and the compiler cache shares them. A program that names one it was not given fails to link.
namespace tree {

// Every test program has these three.
extern const char* const kSourceDir;
extern const char* const kBuildDir;
extern const char* const kResourceRoot;

// The built game and its web forms, the asset tools and their fixtures.
extern const char* const kGameBinary;
extern const char* const kWebForms;
extern const char* const kRasterize;
extern const char* const kPackAtlas;
extern const char* const kSynth;
extern const char* const kFixtures;
extern const char* const kFuzzSeeds;

// The desktop window's sanitizer runtime and GL driver, preloaded ahead of the game.
extern const char* const kPreload;

// The phone library and the Java classes that drive it in a JVM.
extern const char* const kLibrary;
extern const char* const kClasspathBase;
extern const char* const kActivityClasses;
extern const char* const kHostProbeClasspath;

}  // namespace tree
