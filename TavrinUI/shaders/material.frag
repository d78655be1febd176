#version 440
// A material surface: what lies behind, already blurred at a small size and
// scaled up here, under a translucent tint, cut to a rounded rectangle with an
// antialiased edge.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 tint;
    vec2 itemSize;
    float radius;
};
layout(binding = 1) uniform sampler2D source;

float roundedMask(vec2 p)
{
    vec2 half_ = itemSize * 0.5;
    vec2 q = abs(p - half_) - (half_ - vec2(radius));
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
    return clamp(0.5 - d, 0.0, 1.0);
}

void main()
{
    vec4 behind = texture(source, qt_TexCoord0);
    // Tint arrives premultiplied: lay it over what is behind.
    vec4 color = tint + behind * (1.0 - tint.a);
    fragColor = color * roundedMask(qt_TexCoord0 * itemSize) * qt_Opacity;
}
