// The few numbers every animation shares: angles are in degrees, eased
// progress reads sin(90 degrees x t), and animated values step toward their
// target and stop on it.
#pragma once

float SinDeg(float degrees);
float CosDeg(float degrees);
// Eased progress of t in 0..1: sin(90 degrees x t).
float EaseSin(float t);
// Steps `value` toward `target` by `step` and stops on it (every animated
// level of the buttons and screens moves this way).
void ApproachValue(float& value, float target, float step);
// The cubic Bezier curve from a to d with control points b and c, at t in 0..1.
float CubicBezier(float a, float b, float c, float d, float t);
// `x` moved toward `target` by at most `step`, never past it.
float Approached(float x, float target, float step);
