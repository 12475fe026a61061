// Dynamic arrays: length, elements, sharing and copying, parameters.
var
  A, B: TArrayOfString;
  N: array of Integer;
  I, Sum: Integer;

procedure Fill(var Items: TArrayOfString; Count: Integer);
var
  K: Integer;
begin
  SetArrayLength(Items, Count);
  for K := 0 to Count - 1 do
    Items[K] := 'item' + IntToStr(K);
end;

function Joined(const Items: TArrayOfString): String;
var
  K: Integer;
begin
  Result := '';
  for K := 0 to GetArrayLength(Items) - 1 do
  begin
    if K > 0 then Result := Result + ',';
    Result := Result + Items[K];
  end;
end;

procedure MakeUpper(var S: String);
begin
  S := UpperCase(S);
end;

begin
  WriteLn(IntToStr(GetArrayLength(A)));        // expect: 0
  Fill(A, 3);
  WriteLn(Joined(A));                          // expect: item0,item1,item2
  MakeUpper(A[1]);
  WriteLn(A[1]);                               // expect: ITEM1
  B := A;
  B[0] := 'shared';
  WriteLn(A[0]);                               // expect: shared
  SetArrayLength(B, 2);
  B[1] := 'copy';
  WriteLn(A[1] + ' ' + B[1]);                  // expect: ITEM1 copy
  WriteLn(IntToStr(GetArrayLength(A)) + IntToStr(GetArrayLength(B))); // expect: 32
  SetArrayLength(A, 5);
  WriteLn('[' + A[4] + ']' + A[2]);            // expect: []item2
  SetLength(N, 10);
  for I := 0 to Length(N) - 1 do
    N[I] := I * I;
  Sum := 0;
  for I := 0 to 9 do
    Sum := Sum + N[I];
  WriteLn(IntToStr(Sum));                      // expect: 285
  Inc(N[3], 100);
  WriteLn(IntToStr(N[3]));                     // expect: 109
  SetArrayLength(A, 0);
  WriteLn(IntToStr(GetArrayLength(A)));        // expect: 0
end.
