// The slip test screen.
#pragma once

void huacha();
