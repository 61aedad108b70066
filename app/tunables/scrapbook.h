#pragma once
// The scrapbook's snapshot rectangles. Rows of the tunables table (app/tunables.h).

extern int snapjsx0, snapjsy0, snapjsx1, snapjsy1, snapcosx0, snapcosy0, snapcosx1, snapcosy1;
