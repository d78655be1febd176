#version 440
// The mesh backdrop: nine colours pinned to nine drifting control points,
// blended smoothly across the (padded) mesh square. The padding puts the
// mesh's edges outside the view, so the visible part is the soft interior.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 p0; vec2 p1; vec2 p2; vec2 p3; vec2 p4; vec2 p5; vec2 p6; vec2 p7; vec2 p8;
    vec4 c0; vec4 c1; vec4 c2; vec4 c3; vec4 c4; vec4 c5; vec4 c6; vec4 c7; vec4 c8;
    float pixelWidth;
    float pixelHeight;
    float padding;
    float softness;
};

vec4 weigh(vec2 uv, vec2 p, vec4 c, inout float total)
{
    vec2 d = uv - p;
    float w = exp(-dot(d, d) / softness);
    total += w;
    // Colours arrive premultiplied; blend them as such.
    return c * w;
}

float noise(vec2 p)
{
    return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453) - 0.5;
}

void main()
{
    vec2 pixelSize = vec2(pixelWidth, pixelHeight);
    vec2 px = qt_TexCoord0 * pixelSize;
    vec2 uv = (px + vec2(padding)) / (pixelSize + vec2(2.0 * padding));
    float total = 0.0;
    vec4 sum = vec4(0.0);
    sum += weigh(uv, p0, c0, total);
    sum += weigh(uv, p1, c1, total);
    sum += weigh(uv, p2, c2, total);
    sum += weigh(uv, p3, c3, total);
    sum += weigh(uv, p4, c4, total);
    sum += weigh(uv, p5, c5, total);
    sum += weigh(uv, p6, c6, total);
    sum += weigh(uv, p7, c7, total);
    sum += weigh(uv, p8, c8, total);
    vec4 color = sum / max(total, 1e-5);
    color.rgb += noise(floor(px)) / 255.0 * color.a;
    fragColor = color * qt_Opacity;
}
