// The viewer's viewing parameters as the checks see them: what they stand
// at now, for the reference decoder, set as a check wants them, and their
// start values back again.
#ifndef VIEWING_STATE_H
#define VIEWING_STATE_H

#include "ReferenceDecoder.h"

// The caller holds whatever lock guards the parameters.
ReferenceParameters CurrentViewingParameters();
void SetViewingParameters(const ReferenceParameters& parameters);
void ResetViewingParameters();

#endif // VIEWING_STATE_H
