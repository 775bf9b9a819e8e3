// The program's entry, compiled under another name so that a test can call it.
#define main TrovikMain
#include "main.cpp"
