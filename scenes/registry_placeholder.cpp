// Scenes of the game register themselves here.
