// The desktop front end.
