#pragma once
// rinkdata zed IN OUT / unzed IN OUT: a file's bytes as one zed block and back, through the
// engine's codec. argv[0] is the verb; the result is the exit code.

int zed_verb(int argc, char** argv);
int unzed_verb(int argc, char** argv);
