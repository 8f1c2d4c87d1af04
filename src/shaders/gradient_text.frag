#version 440
// Paints `source` (a layer, usually text) with a linear gradient: only the
// source's coverage is kept, coloured from `color0` at `startPoint` to
// `color1` at `endPoint` (points in pixels of the `extent`-pixel item; the
// colours come premultiplied).

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 extent;
    vec2 startPoint;
    vec2 endPoint;
    vec4 color0;
    vec4 color1;
};

layout(binding = 1) uniform sampler2D source;

void main()
{
    vec2 axis = endPoint - startPoint;
    float t = clamp(dot(qt_TexCoord0 * extent - startPoint, axis) / max(dot(axis, axis), 1e-6), 0.0, 1.0);
    fragColor = mix(color0, color1, t) * (texture(source, qt_TexCoord0).a * qt_Opacity);
}
