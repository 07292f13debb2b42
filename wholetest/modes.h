// Mode functions of wholetest: each builds, runs and closes one screen.
#pragma once

void zhzxr();
void zhzzf();
void zhzauto();
