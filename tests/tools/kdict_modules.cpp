// The tool's modules, compiled into this runner: the build links the tests
// of tools/ against the spell checker's library only.
#include "tools/block_encoder.cpp"
#include "tools/dictionary_set.cpp"
#include "tools/kdict.cpp"
#include "tools/word_lists.cpp"
