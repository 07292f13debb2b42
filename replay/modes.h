// The replay screen: builds, runs and closes the glqapp screen.
#pragma once

void glq();
