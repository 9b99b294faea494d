#pragma once

// The directional key light of both screens: GL_LIGHT0 shining from (1, 1, 3), with lighting
// on. Set under an identity modelview, as the direction is kept in eye coordinates.
void setKeyLight();
