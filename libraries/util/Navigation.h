#pragma once
// Navigation on geographic coordinates: great-circle and rhumb-line sailing on
// the sphere, cross-track distances, closest approach and track crossing of
// moving vessels, dead reckoning on a turn or with accelerations, and degree
// differences to metres on an ellipsoid.
//
// Latitudes and longitudes are degrees (north and east positive); azimuths and
// courses are degrees clockwise from true north. Distances on the sphere are
// nautical miles taken as minutes of arc; speeds are knots; times of closest
// approach and crossing are seconds. Produced longitudes are in (-180, 180],
// azimuths in [0, 360). A latitude beyond 89.99999999 degrees counts as a pole.
// Output values are written through pointers; a null pointer is skipped.

// Ellipsoid (semi-major axis a, inverse flattening; 0 for a sphere)
void GetRadiiOfCurvature(double lat, double* M, double* N, double a, double inverseFlattening);
void DegreesToMetres(double lat, double dLat, double dLon, double* east, double* north, double a,
                     double inverseFlattening);
void DegreesToMetresWithRadii(double lat, double dLat, double dLon, double* east, double* north, double M, double N,
                              double height);
void GetLatLonFromCartesian(double x, double y, double z, double* lat, double* lon, double inverseFlattening,
                            bool inDegrees);

// Great circles
void GetGreatCircleDestination(double lat, double lon, double azimuth, double distance, double* lat2, double* lon2,
                               double* finalAzimuth);
void GetGreatCircleDestinationPoint(double lat, double lon, double azimuth, double distance, double* lat2,
                                    double* lon2);
void GetGreatCircleDistance(double lat1, double lon1, double lat2, double lon2, double* distance, double* azimuth);
void GetGreatCircleInverse(double lat1, double lon1, double lat2, double lon2, double* distance, double* azimuth,
                           double* finalAzimuth);
void GetGreatCircleMidpoint(double lat1, double lon1, double lat2, double lon2, double* lat, double* lon);
// True when a single intersection was found and written.
bool IntersectGreatCircles(double lat1, double lon1, double azimuth1, double lat2, double lon2, double azimuth2,
                           double* lat, double* lon);
void GetGreatCircleVertex(double lat, double lon, double course, double* vertexLat, double* vertexLon);
void GetGreatCircleLatitudeAt(double vertexLat, double lon, double vertexLon, double* lat);
void GetGreatCircleLongitudeAt(double nearLon, double vertexLat, double vertexLon, double lat, double* lon);
void GetCrossTrackDistance(double lat1, double lon1, double lat2, double lon2, double lat3, double lon3, double* cross,
                           double* along);
void GetCrossTrackFromLatitudes(double circleLat, double pointLat, double vertexLat, double* offset);
void GetCrossTrackFromCourse(double lat, double lon, double course, double pointLat, double pointLon, double* offset);

// Rhumb lines
double GetMercatorLatitude(double lat);
double GetMercatorLatitudeDifference(double lat1, double lat2);
double GetLatitudeFromMercator(double y);
bool GetRhumbLineDestination(double lat, double lon, double course, double distance, double* lat2, double* lon2);
bool GetRhumbLineDistance(double lat1, double lon1, double lat2, double lon2, double* distance, double* course);
bool GetRhumbLineMidpoint(double lat1, double lon1, double lat2, double lon2, double* lat, double* lon);
bool GetRhumbLineOffsets(double lat1, double lon1, double lat2, double lon2, double lat3, double lon3, double* cross,
                         double* along);

// Moving vessels
void GetClosestApproachToPoint(double lat, double lon, double speed, double course, double pointLat, double pointLon,
                               double* distance, double* time, double* cpaLat, double* cpaLon);
void GetClosestApproachOfVessels(double lat1, double lon1, double speed1, double course1, double lat2, double lon2,
                                 double speed2, double course2, double* distance, double* time, double* cpaLat,
                                 double* cpaLon);
void GetTrackCrossing(double bowLat, double bowLon, double sternLat, double sternLon, double speed1, double course1,
                      double lat2, double lon2, double speed2, double course2, double* distance, double* time);
// time in seconds, speed in knots, rate of turn in degrees per minute.
void PredictPositionOnTurn(double time, double lat, double lon, double heading, double course, double speed,
                           double rate, double* newLat, double* newLon, double* newHeading, double* centreLat,
                           double* centreLon);
// Heading in radians and turn rate in radians per second; surge and sway in
// metres per second (surge along the heading, sway to starboard).
void PredictAcceleratedMotion(double time, double* lat, double* lon, double* heading, double* surge, double* sway,
                              double* turnRate, double surgeAcceleration, double swayAcceleration,
                              double turnAcceleration);
// Speed in metres per second; distance run in metres.
bool StepStraightMotion(double time, double* lat, double* lon, double* value, double* course, double* speed,
                        double valueRate, double acceleration, double courseRate);
