// Mode functions of advsim.
#pragma once

void advxr();
void advzf();
