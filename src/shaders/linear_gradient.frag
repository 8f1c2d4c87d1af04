#version 440
// A linear gradient over the item (`extent` pixels): `color0` at `startPoint`,
// `color1` at the fraction `middle` of the way, `color2` at `endPoint`
// (points in pixels; the colours come premultiplied). Beyond the two ends
// the end colours hold.

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 extent;
    vec2 startPoint;
    vec2 endPoint;
    float middle;
    vec4 color0;
    vec4 color1;
    vec4 color2;
};

void main()
{
    vec2 axis = endPoint - startPoint;
    float t = clamp(dot(qt_TexCoord0 * extent - startPoint, axis) / max(dot(axis, axis), 1e-6), 0.0, 1.0);
    vec4 colour = t < middle ? mix(color0, color1, t / max(middle, 1e-6))
                             : mix(color1, color2, (t - middle) / max(1.0 - middle, 1e-6));
    fragColor = colour * qt_Opacity;
}
