#version 440
// The flowing border: a stroke `strokeWidth` wide just inside a rectangle of
// `extent` pixels with rounded corners of `radius`, with a one-pixel soft
// edge, coloured by a sweep gradient over `count` colours (2 to 6, evenly
// spaced, clockwise from the right) that is turned clockwise by `angle`
// radians. The colours come premultiplied.

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 extent;
    float radius;
    float strokeWidth;
    float angle;
    float count;
    vec4 color0;
    vec4 color1;
    vec4 color2;
    vec4 color3;
    vec4 color4;
    vec4 color5;
};

const float TWO_PI = 6.283185307179586;

vec4 colourAt(int i)
{
    if (i <= 0)
        return color0;
    if (i == 1)
        return color1;
    if (i == 2)
        return color2;
    if (i == 3)
        return color3;
    if (i == 4)
        return color4;
    return color5;
}

void main()
{
    vec2 half_size = extent * 0.5;
    vec2 p = qt_TexCoord0 * extent - half_size;
    // Distance to the stroke's centre line, a rounded rectangle inset by
    // half the stroke.
    float inset = strokeWidth * 0.5;
    vec2 line_half = half_size - vec2(inset);
    float r = max(radius, 0.0);
    vec2 q = abs(p) - (line_half - vec2(r));
    float distance = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    float coverage = clamp(inset + 0.5 - abs(distance), 0.0, 1.0);
    if (coverage <= 0.0) {
        fragColor = vec4(0.0);
        return;
    }
    // Screen y grows downwards, so atan gives the clockwise angle.
    float a = atan(p.y, p.x) - angle;
    float t = fract(a / TWO_PI);
    float span = max(count - 1.0, 1.0);
    float position = t * span;
    int i = int(floor(position));
    vec4 colour = mix(colourAt(i), colourAt(i + 1), position - float(i));
    fragColor = colour * (coverage * qt_Opacity);
}
